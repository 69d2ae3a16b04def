// Entry point of the clue-search program; SWEEPER_MASK_WORDS selects the build.
int main() { return 0; }
