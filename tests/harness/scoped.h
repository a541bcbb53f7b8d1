#ifndef QUILLBOX_TESTS_SCOPED_H
#define QUILLBOX_TESTS_SCOPED_H

// Sets a program-wide variable for the rest of a scope and puts the old value
// back when the scope ends, also when an assertion leaves the test early.
template <typename T>
class ScopedGlobal {
	private:
		T& variable;
		T saved;

		ScopedGlobal(const ScopedGlobal&);
		ScopedGlobal& operator=(const ScopedGlobal&);

	public:
		ScopedGlobal(T& global, T value) : variable(global), saved(global) { variable = value; }
		~ScopedGlobal() { variable = saved; }
};

// Sets an environment variable for the rest of a scope (NULL: unset) and
// puts the old value back when the scope ends.
#include <stdlib.h>
#include <string>

class ScopedEnv {
	private:
		std::string name, saved;
		bool had;

		ScopedEnv(const ScopedEnv&);
		ScopedEnv& operator=(const ScopedEnv&);

	public:
		ScopedEnv(const char* variable, const char* value) : name(variable) {
			const char* old = getenv(variable);
			had = old != NULL;
			if (had) saved = old;
			if (value) setenv(variable, value, 1);
			else unsetenv(variable);
		}
		~ScopedEnv() {
			if (had) setenv(name.c_str(), saved.c_str(), 1);
			else unsetenv(name.c_str());
		}
};

#endif
