/*
 * Converts animation records to manifest JSON and back for the level and bonus map handlers.
 * animTableJson writes one object per record, and readAnimTable takes the same keys, so a key
 * renamed on one side must be renamed on the other. Positions are signed bytes and go through
 * signedBytes, while sprite numbers are unsigned.
 */
#include "animtable.h"

json::Value signedBytes(const signed char* data, size_t length) {
	json::Value list = json::Value::array();
	// The cast hands push a number with its sign kept: a stored byte 0xFF comes out as -1.
	for (size_t i = 0; i < length; i++) list.push((int)data[i]);
	return list;
}

json::Value animTableJson(const LevelFileAnim* anims, int count) {
	json::Value list = json::Value::array();
	for (int i = 0; i < count; i++) {
		const LevelFileAnim& anim = anims[i];
		json::Value entry = json::Value::object();
		entry.set("frames", anim.frames);
		entry.set("shootX", anim.shootX);
		entry.set("shootY", anim.shootY);
		entry.set("accessory", anim.accessory);
		entry.set("accessoryX", anim.accessoryX);
		entry.set("accessoryY", anim.accessoryY);
		entry.set("yOffset", anim.yOffset);
		entry.set("sprites", json::Value::bytes(anim.sprite, ANIM_RECORD_FRAMES));
		entry.set("x", signedBytes(anim.frameX, ANIM_RECORD_FRAMES));
		entry.set("y", signedBytes(anim.frameY, ANIM_RECORD_FRAMES));
		list.push(entry);
	}
	return list;
}

void readAnimTable(const Fields& fields, LevelFileAnim* anims, int count) {
	// The same count as minimum and maximum asks for a list of exactly that length, which lets the
	// loop index entries without a check of its own.
	std::vector<Fields> entries = fields.objects("anims", count, count);
	for (int i = 0; i < count; i++) {
		LevelFileAnim& anim = anims[i];
		const Fields& entry = entries[i];
		anim.frames = entry.integer("frames", 0, 255);
		anim.shootX = entry.integer("shootX", -128, 127);
		anim.shootY = entry.integer("shootY", -128, 127);
		anim.accessory = entry.integer("accessory", 0, 255);
		anim.accessoryX = entry.integer("accessoryX", -128, 127);
		anim.accessoryY = entry.integer("accessoryY", -128, 127);
		anim.yOffset = entry.integer("yOffset", -128, 127);
		// All three lists must hold ANIM_RECORD_FRAMES numbers, even when "frames" is smaller,
		// because the record stores every slot and the loop below reads them all.
		std::vector<unsigned char> sprites = entry.bytes("sprites", ANIM_RECORD_FRAMES, ANIM_RECORD_FRAMES);
		std::vector<long> x = entry.integers("x", -128, 127, ANIM_RECORD_FRAMES, ANIM_RECORD_FRAMES);
		std::vector<long> y = entry.integers("y", -128, 127, ANIM_RECORD_FRAMES, ANIM_RECORD_FRAMES);
		for (int j = 0; j < ANIM_RECORD_FRAMES; j++) {
			anim.sprite[j] = sprites[j];
			anim.frameX[j] = (signed char)x[j];
			anim.frameY[j] = (signed char)y[j];
		}
	}
}
