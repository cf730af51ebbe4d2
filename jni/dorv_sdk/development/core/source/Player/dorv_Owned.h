#pragma once

/// Owns one product of a factory, or none. A copy owns a clone.
template <typename Factory>
class dorv_Owned {
public:
    using Product = typename Factory::Product;

    explicit dorv_Owned(Product* product = nullptr) : mProduct(product) {}
    dorv_Owned(const dorv_Owned& other) : mProduct(other.CloneProduct()) {}
    dorv_Owned& operator=(const dorv_Owned& other) {
        Reset(other.CloneProduct());
        return *this;
    }
    ~dorv_Owned() { Reset(); }

    void Reset(Product* product = nullptr) {
        Product* previous = mProduct;
        mProduct = product;
        Factory::Dispose(previous);
    }

    /// Hands the product over to the caller.
    Product* Detach() {
        Product* product = mProduct;
        mProduct = nullptr;
        return product;
    }

    Product* Get() const { return mProduct; }
    Product* operator->() const { return mProduct; }
    explicit operator bool() const { return mProduct != nullptr; }

private:
    Product* CloneProduct() const { return mProduct ? mProduct->Clone() : nullptr; }

    Product* mProduct;
};
