#ifndef QUILLBOX_SCENE_SCENE_H
#define QUILLBOX_SCENE_SCENE_H

// A cutscene. (Placeholder until cutscenes land: the file must exist, and
// playing it shows nothing.)
class Scene {
	public:
		explicit Scene(const char* fileName);
		~Scene();
		int play();
};

#endif
