#ifndef QUILLBOX_DATA_DEMO_MUSIC_H
#define QUILLBOX_DATA_DEMO_MUSIC_H

// The tunes of the demo set, each a four-channel tracker module of its own:
// the title tune the menu asks for, the start-up scene's fanfare, the
// levels' tune, the bonus stage's and the castle's (stored under its
// second-format name).

#define DEMO_MENU_MUSIC "menusng.psm"
#define DEMO_STARTUP_MUSIC "fanfare.psm"
#define DEMO_LEVEL_MUSIC "meadow.psm"
#define DEMO_BONUS_MUSIC "bonus.psm"
#define DEMO_CASTLE_MUSIC "castle.nxb"

#endif
