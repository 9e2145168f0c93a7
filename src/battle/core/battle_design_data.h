#pragma once

// Reads the seven design tables of the battle now rather than at first use, so that a missing or
// malformed file stops the program at start with one line naming the file and the field,
// before anything is saved. Throws engine::AssetError. The tower and creep tables name
// templates, so the template store must be loaded first.
void LoadBattleDesignData();
