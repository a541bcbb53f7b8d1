#ifndef QUILLBOX_DATA_FORMATS_ANIMTABLE_H
#define QUILLBOX_DATA_FORMATS_ANIMTABLE_H

// The animation table that level files and bonus maps share, as manifest
// JSON: one object per animation (frames, shootX, shootY, accessory,
// accessoryX, accessoryY, yOffset, and per frame its sprite, x and y).

#include "../format.h"
#include "../json.h"

#include "level/levelfile.h"

// Signed bytes as a JSON list of numbers.
json::Value signedBytes(const signed char* data, size_t length);

json::Value animTableJson(const LevelFileAnim* anims, int count);
// Reads exactly `count` animations from the manifest's "anims" list.
void readAnimTable(const Fields& fields, LevelFileAnim* anims, int count);

#endif
