#ifndef QUILLBOX_DATA_DEMO_PLANETS_H
#define QUILLBOX_DATA_DEMO_PLANETS_H

// The demo episode's second planet and its end: after the meadow planet's
// two levels (world 0) the episode goes on to world 1, the planet DUSK
// (PLANET.001), in the first planet's tiles at nightfall: the meadow again
// (LEVEL0.001), then the guardian's hall (LEVEL1.001, written by the
// "levels" piece), whose guardian's last hit ends the episode with the
// cutscene EPISODE.0SC.
//
// Registered as the demo piece "planets", after the levels: it reads the
// meadow back as LEVEL0.001 and writes the second world's graphics.

#define DEMO_EPISODE_SCENE "EPISODE.0SC"
#define DEMO_SECOND_WORLD 1

#endif
