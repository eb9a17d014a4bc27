// The program of a layer's link check: it calls nothing; the layer's library is linked whole
// beside it, so each of its calls must find a definition in the layers below.
int main() { return 0; }
