// vistamo-cli: the image engine from a shell.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  std::puts("vistamo-cli: command-line front end of the Vistamo image engine (commands arrive with the format registry)");
  return argc > 1 && std::strcmp(argv[1], "--help") != 0 ? 2 : 0;
}
