// Standalone function returning 3, with no includes and no dependencies.
int misc() { return 3; }
