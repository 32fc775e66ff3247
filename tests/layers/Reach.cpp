// One include, named by the build (SALON_REACH), compiled as part of one of
// our libraries: tests/layers/CMakeLists.txt says which headers each library
// may reach and which it may not.
#include SALON_REACH
