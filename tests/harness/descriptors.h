#ifndef QUILLBOX_TESTS_DESCRIPTORS_H
#define QUILLBOX_TESTS_DESCRIPTORS_H

// The number of file descriptors this process has open, for tests that
// check that sockets are closed again.
int openDescriptors();

#endif
