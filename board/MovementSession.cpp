/*
 * Hands a move's stop test back for reuse when the session ends.
 */
#include "board/MovementSession.h"

#include "board/StopTest.h"

namespace gf {

MovementSession::MovementSession() = default;

MovementSession::~MovementSession() { StopTest::Recycle(std::move(prepared)); }

}  // namespace gf
