#include "paneldata/paramschema.h"

#include "paneldata/structures.h"

namespace paneldata {

const ParamSchemaRecord* FindParamRecord(int structNo, uint32_t offset, uint32_t data) {
    if (structNo < 0 || structNo >= kStructCount) return nullptr;
    for (const ParamSchemaRecord& r : ParamSchema) {
        if (r.structNo != uint32_t(structNo) || r.offset != offset) continue;
        if (r.kind == kParamFlag || r.kind == kParamState) {
            if (r.second < 32 && data == (1u << r.second)) return &r;
            continue;
        }
        return &r;
    }
    return nullptr;
}

const char* SchemaStructName(int structNo) {
    if (structNo < 0 || structNo >= kStructCount) return nullptr;
    for (const ParamSchemaRecord& r : ParamSchema)
        if (r.structNo == uint32_t(structNo)) return r.structName;
    return nullptr;
}

}  // namespace paneldata
