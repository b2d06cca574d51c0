// The owner of the test executables' precompiled header is an executable of its own.
int main() { return 0; }
