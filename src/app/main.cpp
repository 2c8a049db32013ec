#include "platform/core/Log.h"
int main() { tp::Log::line("thumpalong"); return 0; }
