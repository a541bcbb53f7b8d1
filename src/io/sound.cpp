#include "io/sound.h"

void openAudio() {}
void closeAudio() {}
void playSound(int) {}
void playMusic(const char*) {}
void stopMusic() {}
