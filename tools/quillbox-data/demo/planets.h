#ifndef QUILLBOX_DATA_DEMO_PLANETS_H
#define QUILLBOX_DATA_DEMO_PLANETS_H

// The demo episode's second planet and its end: after the meadow planet's
// two levels (world 0) the episode goes on to world 1, the planet DUSK
// (PLANET.001), whose two levels are the first planet's at nightfall (their
// grids, with a darker tile set), and ends with the cutscene EPISODE.0SC.
//
// Registered as the demo piece "planets", after the levels: it reads the
// first planet's level files back and leads LEVEL1.000 on to LEVEL0.001.

#define DEMO_EPISODE_SCENE "EPISODE.0SC"

#endif
