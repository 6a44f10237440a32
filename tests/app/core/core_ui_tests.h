#pragma once

// Each file of the GUI test program runs its test classes through one function.
int runFontsThemeTests(int argc, char** argv);
int runComponentTests(int argc, char** argv);
int runBrandedPhotoTests(int argc, char** argv);
int runRootWindowTests(int argc, char** argv);
