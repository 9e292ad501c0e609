// Links one layer of the game program whole with only the layers below it:
// a call from the layer into a layer above it is then a link error.
int main() { return 0; }
