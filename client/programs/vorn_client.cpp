// vorn_client: one model database query per call.
#include "client/client_run.h"

#include <cstdio>

int main(int argc, char **argv) { return vornclient::runClient(argc, argv, stdout, stderr); }
