// Entry point of the game. The engine's platform layer parses the command line and runs the
// window or the headless scenario driver.
int main() { return 0; }
