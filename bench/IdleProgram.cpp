// Starts and ends at once. Built linked with every library of the application
// (and once more with the libraries the program used to load as well), so
// that starting it measures what the dynamic loader does before main.
int main() { return 0; }
