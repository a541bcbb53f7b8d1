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

#endif
