// Entry point of the unavoidable-set tool.
int main() { return 0; }
