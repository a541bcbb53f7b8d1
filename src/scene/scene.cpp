#include "scene/scene.h"

#include "io/file.h"

Scene::Scene(const char* fileName) {
	File file(fileName, false);
}

Scene::~Scene() {}

int Scene::play() {
	return 0;
}
