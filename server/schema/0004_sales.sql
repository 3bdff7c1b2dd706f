-- Sales, their lines, payments and recorded costs; refunds and their lines.

-- client_ref: the till's reference of the checkout request; a business records each
-- reference once. request_digest: a digest of that request, so that a replay that
-- differs from the first can be refused. created_at is when the sale happened (for a
-- replayed offline sale, on the till); recorded_at when the server stored it.
CREATE TABLE sales (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses (id),
  store_id TEXT NOT NULL REFERENCES stores (id),
  number BIGINT NOT NULL,
  client_ref TEXT,
  request_digest TEXT,
  kind TEXT NOT NULL CHECK (kind IN ('sale', 'layby')),
  status TEXT NOT NULL CHECK (status IN ('completed', 'layby_open', 'layby_completed',
    'layby_cancelled', 'pending_approval', 'rejected', 'refunded', 'partially_refunded')),
  total BIGINT NOT NULL,
  paid BIGINT NOT NULL DEFAULT 0,
  tax BIGINT NOT NULL DEFAULT 0,
  tax_rate BIGINT NOT NULL DEFAULT 0,
  tax_inclusive BOOLEAN NOT NULL DEFAULT TRUE,
  discount BIGINT NOT NULL DEFAULT 0,
  refunded BIGINT NOT NULL DEFAULT 0,
  payment_method TEXT,
  customer_name TEXT,
  customer_phone TEXT,
  note TEXT,
  created_at TEXT NOT NULL,
  recorded_at TEXT NOT NULL,
  created_by TEXT REFERENCES staff (id),
  approved_by TEXT REFERENCES staff (id),
  approved_at TEXT,
  UNIQUE (business_id, number),
  UNIQUE (business_id, client_ref)
);
CREATE INDEX sales_business_created ON sales (business_id, created_at);
CREATE INDEX sales_store_created ON sales (store_id, created_at);
CREATE INDEX sales_store_status ON sales (store_id, status, created_at);

-- product_id is NULL for a line whose item no longer exists; name keeps what was sold.
-- qty and refunded_qty in hundredths of a unit, price the unit price charged.
CREATE TABLE sale_items (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses (id),
  sale_id TEXT NOT NULL REFERENCES sales (id),
  line_no INTEGER NOT NULL,
  product_id TEXT REFERENCES products (id),
  name TEXT NOT NULL,
  qty BIGINT NOT NULL CHECK (qty > 0),
  price BIGINT NOT NULL,
  discount BIGINT NOT NULL DEFAULT 0,
  refunded_qty BIGINT NOT NULL DEFAULT 0 CHECK (refunded_qty >= 0 AND refunded_qty <= qty),
  created_at TEXT NOT NULL,
  UNIQUE (sale_id, line_no)
);
CREATE INDEX sale_items_product ON sale_items (product_id);
CREATE INDEX sale_items_business ON sale_items (business_id);

-- The unit cost of a line when it was sold, apart from the line so that only staff who
-- may see money can read it.
CREATE TABLE sale_item_costs (
  sale_item_id TEXT PRIMARY KEY REFERENCES sale_items (id),
  business_id TEXT NOT NULL REFERENCES businesses (id),
  cost BIGINT NOT NULL DEFAULT 0
);
CREATE INDEX sale_item_costs_business ON sale_item_costs (business_id);

-- One tender taken for a sale: at checkout, as a layby payment, or on approval.
-- amount counts towards the sale's paid; tendered is what was handed over (cash with
-- change). shift_id is the drawer shift the money went into, for cash.
CREATE TABLE payments (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses (id),
  sale_id TEXT NOT NULL REFERENCES sales (id),
  store_id TEXT NOT NULL REFERENCES stores (id),
  shift_id TEXT REFERENCES cash_shifts (id),
  kind TEXT NOT NULL DEFAULT 'sale' CHECK (kind IN ('sale', 'deposit', 'layby_payment', 'approval')),
  method TEXT NOT NULL,
  amount BIGINT NOT NULL,
  tendered BIGINT,
  staff_id TEXT REFERENCES staff (id),
  created_at TEXT NOT NULL
);
CREATE INDEX payments_sale ON payments (sale_id);
CREATE INDEX payments_shift ON payments (shift_id);
CREATE INDEX payments_store_created ON payments (store_id, created_at);
CREATE INDEX payments_business ON payments (business_id, created_at);

-- amount: money given back; cost: buying cost of the returned units; tax: the tax part
-- of amount.
CREATE TABLE refunds (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses (id),
  store_id TEXT NOT NULL REFERENCES stores (id),
  sale_id TEXT NOT NULL REFERENCES sales (id),
  number BIGINT NOT NULL,
  method TEXT NOT NULL,
  amount BIGINT NOT NULL CHECK (amount >= 0),
  cost BIGINT NOT NULL DEFAULT 0,
  tax BIGINT NOT NULL DEFAULT 0,
  reason TEXT NOT NULL,
  staff_id TEXT REFERENCES staff (id),
  shift_id TEXT REFERENCES cash_shifts (id),
  created_at TEXT NOT NULL,
  UNIQUE (business_id, number)
);
CREATE INDEX refunds_business_created ON refunds (business_id, created_at);
CREATE INDEX refunds_store_created ON refunds (store_id, created_at);
CREATE INDEX refunds_sale ON refunds (sale_id);
CREATE INDEX refunds_shift ON refunds (shift_id);

-- amount: money given back for the line; cost: buying cost of its units; restock: the
-- goods went back to the shelf.
CREATE TABLE refund_items (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses (id),
  refund_id TEXT NOT NULL REFERENCES refunds (id),
  sale_item_id TEXT NOT NULL REFERENCES sale_items (id),
  product_id TEXT REFERENCES products (id),
  name TEXT NOT NULL,
  qty BIGINT NOT NULL CHECK (qty > 0),
  amount BIGINT NOT NULL,
  cost BIGINT NOT NULL DEFAULT 0,
  restock BOOLEAN NOT NULL DEFAULT FALSE,
  created_at TEXT NOT NULL
);
CREATE INDEX refund_items_refund ON refund_items (refund_id);
CREATE INDEX refund_items_sale_item ON refund_items (sale_item_id);
CREATE INDEX refund_items_business ON refund_items (business_id);
