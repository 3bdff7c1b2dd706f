-- Transfers of stock between two stores of one business.

CREATE TABLE stock_transfers (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses (id),
  number BIGINT NOT NULL,
  status TEXT NOT NULL DEFAULT 'received' CHECK (status IN ('received', 'cancelled')),
  note TEXT,
  from_store TEXT NOT NULL REFERENCES stores (id),
  to_store TEXT NOT NULL REFERENCES stores (id),
  created_at TEXT NOT NULL,
  created_by TEXT REFERENCES staff (id),
  received_at TEXT,
  received_by TEXT REFERENCES staff (id),
  UNIQUE (business_id, number),
  CHECK (from_store <> to_store)
);
CREATE INDEX stock_transfers_from_created ON stock_transfers (from_store, created_at);
CREATE INDEX stock_transfers_to_created ON stock_transfers (to_store, created_at);
CREATE INDEX stock_transfers_business ON stock_transfers (business_id, created_at);

-- product_id is the item of the sending store.
CREATE TABLE stock_transfer_lines (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses (id),
  transfer_id TEXT NOT NULL REFERENCES stock_transfers (id),
  product_id TEXT NOT NULL REFERENCES products (id),
  qty BIGINT NOT NULL CHECK (qty > 0),
  created_at TEXT NOT NULL
);
CREATE INDEX stock_transfer_lines_transfer ON stock_transfer_lines (transfer_id);
CREATE INDEX stock_transfer_lines_product ON stock_transfer_lines (product_id);
CREATE INDEX stock_transfer_lines_business ON stock_transfer_lines (business_id);
