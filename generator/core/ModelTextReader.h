// Readers of two model-database texts of a resource's model: the port information (one line
// per port) and the function conversion text (the functions with their ports and protocols).
#ifndef PLG_MODELTEXTREADER_H
#define PLG_MODELTEXTREADER_H

#include "generator/core/List.h"
#include "generator/core/ModelDatabase.h"
#include "generator/core/PortInfo.h"
#include "generator/core/ResourceInfo.h"
#include "generator/core/String.h"

namespace Plg {

// Longest port-information line and longest function-description word, in characters.
constexpr int kModelTextLineMax = 511;
// Longest VALUE of a protocol assignment between its delimiters.
constexpr int kProtocolValueMax = 127;

// Fills `ports` from the model's port information text: 0, 36 to 39 for a failed query,
// 40 for a line that does not have the form NAME DIR TYPE [MSB LSB] KIND.
int readVornPortInfo(ModelDatabase &db, List<PortInfo> &ports, const String &model,
                     const String &designLevel, const String &parameter);

// Fills `functions` from the model's function conversion text, checked against `ports`: 0,
// 36 to 39 for a failed query, 41 for any deviation from the text's form.
int readVornFunctionDescription(ModelDatabase &db, FunctionInfoTable &functions,
                                const List<PortInfo> &ports, const String &model,
                                const String &designLevel, const String &parameter);

// True when a port has that name, direction and exactly those bounds; stores its attribute.
bool findPortAttribute(const List<PortInfo> &ports, const String &name, int direction, int msb,
                       int lsb, int &attribute);
bool portListContains(const List<PortInfo> &ports, const String &name);

// The pieces of the port-information and function-description parsers, on text in memory.
int parsePortInfoText(const char *text, List<PortInfo> &ports);
int parseFunctionText(const char *text, const List<PortInfo> &ports, FunctionInfoTable &functions);

} // namespace Plg

#endif
