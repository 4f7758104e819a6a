/* A program of a user's own, built against the installed library with pkg-config's flags:
 * finds a model by name and lists every model of the search path. */
#include <vornapi/vornapi.h>

#include <stdio.h>
#include <stdlib.h>

static int print_model(const char *path, void *user) {
    int *count = (int *)user;
    ++*count;
    printf("model %s\n", path);
    return 0;
}

int main(int argc, char **argv) {
    const char *name = argc > 1 ? argv[1] : "alu32";
    char *path = NULL;
    int error = vorn_basic_search(&path, name);
    if (error != VORN_OK) {
        fprintf(stderr, "search for %s failed: %d\n", name, error);
        return 1;
    }
    printf("found %s\n", path);
    free(path);
    int count = 0;
    error = vorn_basic_list_models(print_model, &count);
    printf("%d models, status %d\n", count, error);
    return error == VORN_OK && count > 0 ? 0 : 1;
}
