/*
 * Supplies the creation stamp, keeping the clock service out of user_data.h.
 */
#include "data/user_data.h"

#include "engine/services/services.h"

engine::DateTime CreationTime() {
    return engine::Services::Clock().Now();
}
