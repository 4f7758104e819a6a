// vorn_client: one model database query per call.
#include "client/client_run.h"
#include "common/standard_descriptors.h"

#include <iostream>

int main(int argc, char **argv) {
    orvane::ensureStandardDescriptors();
    // Standard error stays untied from standard output, as the C streams are: an error line
    // does not flush the status lines written before it.
    std::cerr.tie(nullptr);
    return vornclient::runClient(argc, argv, std::cout, std::cerr);
}
