// Two rules over game flags that rooms share, said through the engine
// interface of the module (the one Constructor received).
//
// SayWhenFlagsSet(tree, noun, verb, condition, rule): the rule is
// {result flag, flags required, list flags..., 0}. 1 when the result flag is
// set already (nothing said); 0 when fewer list flags than required are set;
// otherwise the message is said (text only, no completion) when a tree is
// given, the result flag is set, and 1.
//
// SayFirstUnsetFlagLine(lines, tree): says the line of the first record
// whose flag is clear and gives 0; 1 when every flag is set. A record of
// flag 0 ends the list.
#pragma once

#include <cstdint>

class KzMessageTree;

struct KzHintLine {
    int32_t flag;
    int16_t noun;
    int16_t verb;
    int16_t condition;
};

int32_t SayWhenFlagsSet(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition,
                        const int32_t* rule);
int32_t SayFirstUnsetFlagLine(const KzHintLine* lines, KzMessageTree* tree);
