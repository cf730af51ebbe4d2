#pragma once

/// The part of an action that belongs to its runs and not to its settings: a copy of the action
/// starts it afresh, and an assignment leaves it alone.
template <typename Fields>
struct dorv_Transient : Fields {
    dorv_Transient() = default;
    dorv_Transient(const dorv_Transient&) : Fields() {}
    dorv_Transient& operator=(const dorv_Transient&) { return *this; }

    void Reset() { static_cast<Fields&>(*this) = Fields(); }
};
