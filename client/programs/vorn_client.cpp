// vorn_client: one model database query per call.
#include "client/client_run.h"
#include "common/standard_descriptors.h"

#include <cstdio>

int main(int argc, char **argv) {
    orvane::ensureStandardDescriptors();
    return vornclient::runClient(argc, argv, stdout, stderr);
}
