// The metafile writer: objects submitted to a writing view are prepared by
// their classes ('trvs' declares the data and submits sub-objects) into a
// tree of nodes, and the tree is written, each node framed as an object whose
// data its class's 'writ' produces; a node with children is wrapped in a
// Container, or in a BeginGroup for a group at top level.
#pragma once

#include "lib3d/metafile/File.h"

TVxStatus EiWriter_New(TVxFileObject file);
void EiWriter_Delete(TVxFileData* data);
// Writes the queue of top-level nodes when it is not empty.
TVxStatus EiWriter_Flush(TVxFileObject file);
