#pragma once
// What the process, libraries included, writes to file descriptor 2 while a body runs.
#include <cstdio>
#include <string>
#include <unistd.h>

namespace tp::test {

template <class Body> std::string stderrDuring(Body body) {
    std::fflush(stderr);
    FILE* file = std::tmpfile();
    const int saved = dup(2);
    dup2(fileno(file), 2);
    body();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string out;
    std::rewind(file);
    char buf[512];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, file)) > 0;) out.append(buf, n);
    std::fclose(file);
    return out;
}

} // namespace tp::test
