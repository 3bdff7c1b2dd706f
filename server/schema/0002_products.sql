-- Items, their buying costs, stock per store, stock movements and collections.

-- Items belong to one store. sku_key is the code in normal form (white space runs made
-- one space, trimmed) and case-folded, written by the server; NULL when there is no code.
CREATE TABLE products (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses (id),
  store_id TEXT NOT NULL REFERENCES stores (id),
  name TEXT NOT NULL,
  sku TEXT,
  sku_key TEXT,
  category TEXT,
  price BIGINT NOT NULL DEFAULT 0 CHECK (price >= 0),
  active BOOLEAN NOT NULL DEFAULT TRUE,
  reorder_point BIGINT CHECK (reorder_point >= 0),
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE UNIQUE INDEX products_store_sku_key ON products (store_id, sku_key);
CREATE INDEX products_store_name ON products (store_id, name);
CREATE INDEX products_business ON products (business_id);

CREATE TABLE product_costs (
  product_id TEXT PRIMARY KEY REFERENCES products (id) ON DELETE CASCADE,
  business_id TEXT NOT NULL REFERENCES businesses (id),
  cost BIGINT NOT NULL DEFAULT 0 CHECK (cost >= 0),
  updated_at TEXT NOT NULL
);
CREATE INDEX product_costs_business ON product_costs (business_id);

-- A missing row means a quantity of 0.
CREATE TABLE store_stock (
  store_id TEXT NOT NULL REFERENCES stores (id),
  product_id TEXT NOT NULL REFERENCES products (id) ON DELETE CASCADE,
  business_id TEXT NOT NULL REFERENCES businesses (id),
  qty BIGINT NOT NULL DEFAULT 0,
  updated_at TEXT NOT NULL,
  PRIMARY KEY (store_id, product_id)
);
CREATE INDEX store_stock_product ON store_stock (product_id);
CREATE INDEX store_stock_business ON store_stock (business_id);

-- ref_id is the id of the document that caused the change (sale, refund, transfer,
-- stock take); it points at different tables, so it has no foreign key.
CREATE TABLE stock_movements (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses (id),
  store_id TEXT NOT NULL REFERENCES stores (id),
  product_id TEXT NOT NULL REFERENCES products (id),
  delta BIGINT NOT NULL,
  balance_after BIGINT NOT NULL,
  reason TEXT NOT NULL,
  note TEXT,
  ref_id TEXT,
  staff_id TEXT REFERENCES staff (id),
  created_at TEXT NOT NULL
);
CREATE INDEX stock_movements_store_product ON stock_movements (store_id, product_id, created_at);
CREATE INDEX stock_movements_store_created ON stock_movements (store_id, created_at);
CREATE INDEX stock_movements_business ON stock_movements (business_id, created_at);
CREATE INDEX stock_movements_ref ON stock_movements (ref_id);

CREATE TABLE collections (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses (id),
  name TEXT NOT NULL,
  discount_pct BIGINT NOT NULL DEFAULT 0 CHECK (discount_pct BETWEEN 0 AND 10000),
  is_shared BOOLEAN NOT NULL DEFAULT FALSE,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX collections_business_name ON collections (business_id, name);

CREATE TABLE product_collections (
  collection_id TEXT NOT NULL REFERENCES collections (id) ON DELETE CASCADE,
  product_id TEXT NOT NULL REFERENCES products (id) ON DELETE CASCADE,
  business_id TEXT NOT NULL REFERENCES businesses (id),
  created_at TEXT NOT NULL,
  PRIMARY KEY (collection_id, product_id)
);
CREATE INDEX product_collections_product ON product_collections (product_id);
CREATE INDEX product_collections_business ON product_collections (business_id);
