// The register: the catalogue on the left, the cart on the right (or behind a bar on
// narrow screens), and every dialog the cashier opens on the way to checkout.
import { useCallback, useEffect, useMemo, useRef, useState, type ComponentType } from 'react';
import { useLocale } from '../../frame/i18n/useLocale';
import type { Item } from '../items/types';
import type { CheckoutHandover, SaleKind } from '../checkout/types';
import { usePos } from '../pos/usePos';
import type { Store } from '../pos/types';
import { cameraScanSupported } from '../scan/camera';
import { CameraScanner } from '../scan/CameraScanner';
import { CodeKeypad } from '../scan/CodeKeypad';
import { lookupCode } from '../scan/lookupCode';
import { QuickAddDialog, type QuickAdd } from '../scan/QuickAddDialog';
import { useScanner } from '../scan/useScanner';
import { cartRows, cartTotals, effectivePrice, needsApprovalPin, unitCount } from './cart';
import { CartPanel } from './CartPanel';
import { CatalogueBar, type CatalogueMode } from './Catalogue';
import { CatalogueResults } from './CatalogueResults';
import { CustomerDialog } from './CustomerDialog';
import { DiscountsDialog } from './DiscountsDialog';
import { LineEditor } from './LineEditor';
import { Modal } from '../../frame/ui/Modal';
import { NarrowCartBar } from './NarrowCartBar';
import { OrderNoteDialog } from './OrderNoteDialog';
import { useCart } from './useCart';
import { useCatalogue } from './useCatalogue';
import { useSearchShortcut } from './useSearchShortcut';

export interface CheckoutProps {
  handover: CheckoutHandover | null;
  onClose: () => void;
  /** A sale was recorded: the register starts the next one from nothing. */
  onRecorded: () => void;
}

type Dialog = 'none' | 'discounts' | 'customer' | 'note' | 'camera';

type Props = {
  store: Store;
  /** The checkout the charge buttons open; without it they stay disabled. */
  checkout?: ComponentType<CheckoutProps>;
};

export function Register({ store, checkout: Checkout }: Props) {
  const { t } = useLocale();
  const { business, userId, can, money, online } = usePos();
  const state = useCart(store.id, userId);
  const catalogue = useCatalogue(store.id, business?.id, state.cart, state.recent);
  const [mode, setMode] = useState<CatalogueMode>('items');
  const [dialog, setDialog] = useState<Dialog>('none');
  const [editing, setEditing] = useState<string | null>(null);
  const [quickAdd, setQuickAdd] = useState<QuickAdd | null>(null);
  const [sheet, setSheet] = useState(false);
  const [handover, setHandover] = useState<CheckoutHandover | null>(null);
  const search = useRef<HTMLInputElement>(null);

  const approval = store.store_type === 'approval';
  const capped = !can(['approvals']);
  const canStock = can(['stock']);
  const { pricing } = catalogue;
  const rows = useMemo(
    () => cartRows(state.cart, state.discounts, pricing),
    [state.cart, state.discounts, pricing],
  );
  const totals = useMemo(() => cartTotals(rows, store), [rows, store]);
  const units = unitCount(state.cart);

  useEffect(() => {
    search.current?.focus();
  }, [store.id]);

  const toItems = useCallback(() => setMode('items'), []);
  const noDialog = dialog === 'none' && editing === null && quickAdd === null;
  useSearchShortcut(search, toItems, noDialog && handover === null);

  const lookup = useCallback(
    (code: string) =>
      lookupCode(code, {
        storeId: store.id,
        online,
        canStock,
        results: catalogue.results,
        recent: state.recent,
        add: state.add,
        onUnknown: (normal) => {
          setDialog((open) => (open === 'camera' ? 'none' : open));
          setQuickAdd({ kind: 'code', code: normal });
        },
      }),
    [store.id, online, canStock, catalogue.results, state.recent, state.add],
  );
  useScanner(
    useCallback(
      (code: string) => {
        void lookup(code);
        return true;
      },
      [lookup],
    ),
    noDialog && handover === null,
  );

  const charge = (kind: SaleKind) => {
    if (state.cart.length === 0) return;
    setSheet(false);
    setHandover({
      kind,
      cart: state.cart,
      discounts: state.discounts,
      rows,
      total: totals.total,
      approval,
      needsPin: needsApprovalPin(rows, totals, capped),
      customer: state.customer,
      orderNote: state.orderNote,
    });
  };

  const resetRegister = useCallback(() => {
    state.reset();
    setEditing(null);
    setSheet(false);
    setDialog('none');
    setHandover(null);
  }, [state]);

  const editingLine = state.cart.find((line) => line.p.id === editing) ?? null;
  const onCharge = Checkout ? charge : undefined;

  const panel = (className: string, inSheet = false) => (
    <CartPanel
      className={className}
      inSheet={inSheet}
      state={state}
      rows={rows}
      totals={totals}
      units={units}
      storeName={store.name}
      approval={approval}
      money={money}
      onEditLine={setEditing}
      onDiscounts={() => setDialog('discounts')}
      onCustomer={() => setDialog('customer')}
      onOrderNote={() => setDialog('note')}
      onCharge={onCharge}
    />
  );

  return (
    <div className="grid gap-6 pb-20 lg:grid-cols-[minmax(0,1fr)_400px] lg:pb-0">
      <div className="grid content-start gap-4">
        <CatalogueBar
          ref={search}
          catalogue={catalogue}
          mode={mode}
          onMode={setMode}
          onCamera={cameraScanSupported ? () => setDialog('camera') : undefined}
        />
        {mode === 'keypad' ? (
          <CodeKeypad
            onAddCode={lookup}
            onCustomAmount={
              canStock ? (amount) => setQuickAdd({ kind: 'custom', amount }) : undefined
            }
          />
        ) : (
          <CatalogueResults
            catalogue={catalogue}
            recent={state.recent}
            approval={approval}
            money={money}
            onAdd={state.add}
          />
        )}
      </div>

      {panel('sticky top-6 hidden max-h-[calc(100dvh-3rem)] lg:flex')}
      {state.cart.length > 0 && (
        <NarrowCartBar
          units={units}
          total={money(totals.total)}
          chargeLabel={approval ? t('till.sendForApproval') : t('till.chargeShort')}
          canCharge={Boolean(onCharge)}
          onReview={() => setSheet(true)}
          onCharge={() => charge('sale')}
        />
      )}
      <Modal
        open={sheet}
        onOpenChange={setSheet}
        variant="sheet"
        title={t(approval ? 'till.currentInvoice' : 'till.currentSale')}
        hideTitle
        className="lg:hidden"
      >
        {panel('-mx-4 -mt-5 -mb-4 rounded-none border-0', true)}
      </Modal>

      <LineEditor
        line={editingLine}
        unit={editingLine ? effectivePrice(pricing, editingLine.p) : 0}
        discount={editingLine ? (state.discounts[editingLine.p.id] ?? 0) : 0}
        stock={editingLine ? catalogue.stock?.[editingLine.p.id] : undefined}
        capped={capped}
        money={money}
        onSave={state.saveLine}
        onRemove={state.remove}
        onClose={() => setEditing(null)}
      />
      <DiscountsDialog
        open={dialog === 'discounts'}
        rows={rows}
        discounts={state.discounts}
        capped={capped}
        money={money}
        onApply={state.setDiscounts}
        onClose={() => setDialog('none')}
      />
      <CustomerDialog
        open={dialog === 'customer'}
        customer={state.customer}
        onSave={state.setCustomer}
        onClose={() => setDialog('none')}
      />
      <OrderNoteDialog
        open={dialog === 'note'}
        note={state.orderNote}
        onSave={state.setOrderNote}
        onClose={() => setDialog('none')}
      />
      {cameraScanSupported && (
        <CameraScanner
          open={dialog === 'camera'}
          onClose={() => setDialog('none')}
          onCode={lookup}
        />
      )}
      <QuickAddDialog
        request={quickAdd}
        onClose={() => setQuickAdd(null)}
        onAdded={(item: Item) => state.add(item)}
      />
      {Checkout && (
        <Checkout
          handover={handover}
          onClose={() => setHandover(null)}
          onRecorded={resetRegister}
        />
      )}
    </div>
  );
}
