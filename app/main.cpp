// Lomvarendo — desktop GPS tour planner.
#include <cstdio>
#include <cstring>

#include "LvVersion.h"
#include "app/ElevServers.h"
#include "core/DocumentServices.h"

int main(int argc, char** argv)
{
    // Until the application object exists the program can only say what it is.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: lomvarendo [file]\n");
            return 0;
        }
    }
    DocumentServices services;
    InstallElevServers(services);
    std::printf("%s %s\n", LV_APP_NAME, LV_VERSION_TEXT);
    return 0;
}
