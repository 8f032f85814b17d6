/*
 * Creates and destroys BasicProjectHandle where its members' pointed-to types are complete.
 */
#include "projecthandle.h"

#include "ioptions.h"
#include "project/xmlcomponent.h"

namespace tamzo {

BasicProjectHandle::BasicProjectHandle() = default;
BasicProjectHandle::~BasicProjectHandle() = default;

} // namespace tamzo
