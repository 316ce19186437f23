// A program that holds every object of one library of src/ and links only
// the libraries that library declares it builds on: a symbol it takes from
// any other (a layer above it) is an undefined reference here, whatever the
// unit tests' own links (the test support's) bring along.
int main() {
   return 0;
}
