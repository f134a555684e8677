#include "platform.hpp"

int main() { plat::start(); plat::quit(0); }
