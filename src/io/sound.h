#ifndef QUILLBOX_IO_SOUND_H
#define QUILLBOX_IO_SOUND_H

// Audio device, sound effects and music. (Placeholder until the sound
// system lands: the program runs silent.)
void openAudio();
void closeAudio();
void playSound(int index);
void playMusic(const char* fileName);
void stopMusic();

#endif
