// Storage entries: register-file entries, registers and the two memories.
#ifndef ORDO_STORAGEMODEL_H
#define ORDO_STORAGEMODEL_H

#include "converter/model/ArchInfo.h"

#include <string>
#include <vector>

namespace ordo {

// Usage codes of storages and behaviour operands.
enum UsageCode {
    // The values are written out because they are not contiguous: 8 is followed by 14, so the
    // enumerators cannot serve as indexes into a packed table.
    kUsageReg = 0,
    kUsageZeroReg = 1,
    kUsageReturn = 2,
    kUsageSp = 3,
    kUsageFp = 4,
    kUsageLink = 5,
    kUsageIreg = 6,
    kUsageInstructionMemory = 7,
    kUsageDataMemory = 8,
    kUsageImmediate = 14,
};

// One class serves for all kinds of storage; the usage code tells them apart. The setters store
// their argument unchecked, and the list setters replace the former list as a whole.
class Storage : public ArchInfo {
public:
    void accept(ArchInfoVisitor &visitor) override { visitor.VisitStorage(this); }

    const std::string &getRegisterClass() const { return registerClass; }
    const std::string &getRegisterClassName() const { return registerClassName; }
    const std::vector<std::string> &getResources() const { return resources; }
    int getNumber() const { return number; }
    int getWidth() const { return width; }
    int getUsage() const { return usage; }
    const std::vector<std::string> &getLocations() const { return locations; }
    const std::string &getBinary() const { return binary; }
    int getAccess() const { return access; }

    void setRegisterClass(const std::string &text) { registerClass = text; }
    void setRegisterClassName(const std::string &text) { registerClassName = text; }
    void setResources(const std::vector<std::string> &list) { resources = list; }
    void setNumber(int value) { number = value; }
    void setWidth(int value) { width = value; }
    void setUsage(int value) { usage = value; }
    void setLocations(const std::vector<std::string> &list) { locations = list; }
    void setBinary(const std::string &text) { binary = text; }
    void setAccess(int value) { access = value; }

private:
    std::string registerClass;
    std::string registerClassName;
    std::vector<std::string> resources;
    // Starts at -1 rather than 0, so an entry that never got a number differs from one numbered 0.
    int number = -1;
    int width = 0;
    // The initial 0 equals kUsageReg, so a storage whose usage is never set reads as kUsageReg.
    int usage = 0;
    std::vector<std::string> locations;
    std::string binary;
    int access = 0;
};

} // namespace ordo

#endif
