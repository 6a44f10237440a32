#include "main/app_main.h"

int main(int argc, char** argv) { return torv::runApp(argc, argv); }
