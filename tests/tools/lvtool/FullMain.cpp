// lvtool-full: every verb, the window's and the map's included; lvtool hands it the
// command lines it cannot run itself.
#include "Lvtool.h"

int main(int argc, char** argv)
{
    return lvtool::Main(argc, argv, nullptr);
}
