#ifndef QUILLBOX_DATA_DEMO_BONUS_H
#define QUILLBOX_DATA_DEMO_BONUS_H

// The demo bonus stage: BONUSMAP.000, its tile set BONUSBLK.000 and the
// sprite records that open BONUS.000 (the bonus font follows them).

#include <vector>

// Cells of the demo map the tests and the stage rely on.
#define DEMO_BONUS_START_X 128
#define DEMO_BONUS_START_Y 128
#define DEMO_BONUS_GEMS_NEEDED 5
#define DEMO_BONUS_TIME 120

// The sprite records as stored, sprite 0 first.
std::vector<std::vector<unsigned char>> demoBonusSpriteRecords();

#endif
