// Placeholder translation unit so the game library exists before its first
// subsystem lands; the tuning table replaces it.
namespace bv {}
