// The consuming project's own header of the same path as one of Tarvex's.
#error "a Tarvex header included the consuming project's engine/rt_object.hpp"
