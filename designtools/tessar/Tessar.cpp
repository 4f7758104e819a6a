#include "designtools/tessar/Tessar.h"

#include "common/notice.h"
#include "designtools/DesignError.h"
#include "designtools/designfile/DesignConversion.h"
#include "designtools/designfile/DesignReader.h"
#include "designtools/designfile/DesignText.h"
#include "designtools/tessar/ArchFileWriter.h"
#include "designtools/tessar/DescriptionWriter.h"
#include "designtools/tessar/NameCheck.h"
#include "designtools/tessar/PendingFile.h"

#include <new>
#include <sstream>

namespace dt {

std::string processor_name(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

namespace {

int convert(const std::string &designPath, std::ostream &out, std::ostream &err,
            ModelLookup &models, const char *archFilePath) {
    const DesignTree tree = rw_read_design_file(designPath, out, err);
    const rw_design design = rw_convert_design(tree.root(), err);
    if (!design.arch || !design.entity || !design.instruction_type || !design.resources)
        throw DesignError("error: The design lacks a section that tessar needs.\n");
    check_reserved_words(design);

    std::ostringstream arch;
    write_file_banner(arch, "//", "");
    write_arch_file(arch, design);

    std::ostringstream description;
    write_file_banner(description, "//", "");
    DescriptionContext ctx{design, models, err};
    write_description(description, processor_name(designPath), ctx);

    // Both files are complete before either replaces an older one.
    const std::string descriptionPath = rw_make_path(designPath, nullptr, "kdf");
    PendingFile archFile(archFilePath);
    archFile.write(arch.str());
    PendingFile descriptionFile(descriptionPath);
    descriptionFile.write(description.str());
    archFile.commit();
    descriptionFile.commit();
    return 0;
}

} // namespace

int run_tessar(int argc, const char *const *argv, std::ostream &out, std::ostream &err,
               ModelLookup &models, const char *archFilePath) {
    if (argc != 2) {
        err << "    " << orvane::noticeText() << " \n";
        err << "Usage: tessar ***.mod\n";
        return 1;
    }
    try {
        return convert(argv[1], out, err, models, archFilePath);
    } catch (const DesignError &error) {
        err << error.what();
        return error.status();
    } catch (const std::bad_alloc &) {
        err << "memory allocation error.\n";
        return 1;
    }
}

} // namespace dt
