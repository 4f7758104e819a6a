/*
 * Binds the visitor to its two output streams by reference, so both must outlive it, and copies
 * the namespace and module names.
 */
#include "generator/writers/systemc/SystemCElementVisitor.h"

namespace Plg {

SystemCElementVisitor::SystemCElementVisitor(std::ostream &header, std::ostream &program,
                                             const std::string &namespaceName,
                                             const std::string &moduleName)
    : header_(header), program_(program), namespaceName_(namespaceName), moduleName_(moduleName) {}

SystemCElementVisitor::~SystemCElementVisitor() = default;

} // namespace Plg
