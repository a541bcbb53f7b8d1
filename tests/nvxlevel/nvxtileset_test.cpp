// The tile set's tiles as the layers draw them, and layers made from their
// stored form in either form of tile set.

#include "nvxlevel/nvxlayer.h"
#include "nvxlevel/nvxlevelfile.h"
#include "nvxlevel/nvxtileset.h"
#include "nvxlevel/nvxtilesetfile.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A set of `count` tiles whose pixel (x, y) of tile t is t * 7 + x + 32 y
// (mod 256): every row tells its left from its right.
NvxTileSetFile numberedTiles(int count, bool large) {
	NvxTileSetFile data;
	data.setLarge(large);
	data.images.resize((size_t)count * NVX_TILE_BYTES);
	for (int t = 0; t < count; t++)
		for (int i = 0; i < NVX_TILE_BYTES; i++) data.images[(size_t)t * NVX_TILE_BYTES + i] = (unsigned char)(t * 7 + i);
	return data;
}

TEST(NvxTileSet, HoldsEachTilePlainAndMirroredWithTheSetsForm) {
	for (bool large : {false, true}) {
		SCOPED_TRACE(large);
		NVXTileSet set;
		set.build(numberedTiles(3, large));
		EXPECT_EQ(3, set.getTiles());
		EXPECT_EQ(large, set.isLarge());
		EXPECT_EQ(large ? -3 : 3, set.storedForm());
		ASSERT_EQ(3, set.getPlain().getCount());
		ASSERT_EQ(3, set.getMirrored().getCount());
		for (int t = 0; t < 3; t++)
			for (int y : {0, 17, 31})
				for (int x : {0, 5, 31}) {
					unsigned char stored = (unsigned char)(t * 7 + x + 32 * y);
					EXPECT_EQ(stored, set.getPlain().tilePixels(t)[y * 32 + x]);
					EXPECT_EQ(stored, set.getMirrored().tilePixels(t)[y * 32 + 31 - x]);
				}
		set.clear();
		EXPECT_EQ(0, set.getTiles());
		EXPECT_EQ(0, set.getPlain().getCount());
		EXPECT_EQ(0, set.getMirrored().getCount());
	}
}

TEST(NvxLayer, IsMadeFromItsStoredFormInTheTileSetsForm) {
	NvxLayerFile stored;
	stored.present = true;
	stored.width = 4;
	stored.height = 1;
	stored.pitch = 4;
	stored.flags = 0x100 | NVX_TILE_X; // only the low byte counts
	stored.tiles = {0x0005, 0x0405, 0x1005, 0x0C02};
	struct Case {
			int form;
			int tiles[4];
			bool flipped[4];
	} cases[] = {
		// 1024 slots: the number in 10 bits, the flip in bit 10.
		{10, {5, 5, 5, 2}, {false, true, false, true}},
		// 4096 slots: the number in 12 bits, the flip in bit 12.
		{-4096, {5, 1029, 5, 3074}, {false, false, true, false}},
		// Numbers beyond the set are empty.
		{-6, {5, 0, 5, 0}, {false, false, true, false}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.form);
		std::unique_ptr<NVXLayer> layer = NVXLayer::fromFile(stored, c.form);
		ASSERT_TRUE(layer);
		EXPECT_EQ(4, layer->getWidth());
		EXPECT_EQ(1, layer->getHeight());
		EXPECT_TRUE(layer->repeatsX());
		for (int x = 0; x < 4; x++) {
			EXPECT_EQ(c.tiles[x], layer->getTile(x, 0)) << x;
			EXPECT_EQ(c.flipped[x], layer->getFlipped(x, 0)) << x;
		}
	}
	std::unique_ptr<NVXLayer> absent = NVXLayer::fromFile(NvxLayerFile(), 10);
	ASSERT_TRUE(absent);
	EXPECT_EQ(1, absent->getWidth());
	EXPECT_EQ(1, absent->getHeight());
	EXPECT_EQ(0, absent->getTile(0, 0));
}

}
