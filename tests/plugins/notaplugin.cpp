// A shared library that is no plug-in. Should it ever be loaded, it leaves a marker file.
#include <cstdio>
#include <cstdlib>

__attribute__((constructor)) static void markLoaded()
{
    if (const char *marker = std::getenv("KVL_TP_MARKER"))
        if (std::FILE *f = std::fopen(marker, "a")) {
            std::fputs("notaplugin\n", f);
            std::fclose(f);
        }
}

extern "C" int kvl_not_a_plugin() { return 42; }
