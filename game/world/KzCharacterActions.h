// Where the characters join the game: the script actions that direct them,
// the world manager's character kinds, and the start-up step that prepares
// the animation frame-command tables.
#pragma once

class KzGame;
class KzWorldMgr;

// Installs the script actions of characters and region blocking.
void KzInstallCharacterActions();
// The world manager makes characters (CreateCharacter: monsters) and loads
// saved ones as the classes they were saved as.
void KzRegisterCharacterKinds(KzWorldMgr& world);
// The start-up step after the spell manager: the frame-command tables and the
// character actions.
void KzPrepareCharacters(KzGame& game);
// The world manager's creation followed by KzRegisterCharacterKinds.
void KzCreateWorldWithCharacters(KzGame& game);
void KzReleaseCharacters(KzGame& game);
