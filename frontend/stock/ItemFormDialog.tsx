import { useId, useState, type FormEvent, type ReactNode } from 'react';
import { ModalDialog } from '../core/widgets/ModalDialog';
import { ToastCenter } from '../core/toast/ToastCenter';
import { failureText } from '../core/api/failureText';
import { branchIdOf, branchLabel, type BranchRef } from '../core/branches/branchRef';
import { createItem, savedItemOf, updateItem } from './stockWrites';
import {
  PackagingRows,
  emptyItemForm,
  proposePiecePrices,
  toItemForm,
  toItemPayload,
  totalPieces,
  type BarcodeMode,
  type BusinessCategory,
  type FormNumber,
  type PackagingRow,
  type StockItem,
  type StockItemForm,
} from './StockItem';

/** What the generated-barcode notice shows. */
export interface BarcodeNotice {
  itemId: string;
  name: string;
  barcode: string;
}

export interface ItemFormDialogProps {
  open: boolean;
  /** The item being edited; null adds a new one. */
  editing: StockItem | null;
  branches: readonly BranchRef[];
  categories: readonly BusinessCategory[];
  onClose: () => void;
  /** After a save (answered or queued); carries the notice to show for a freshly generated barcode. */
  onSaved: (notice: BarcodeNotice | null) => void;
}

const BarcodeModes: ReadonlyArray<[BarcodeMode, string]> = [
  ['none', 'No Barcode'],
  ['manufacturer', 'Use Existing Barcode'],
  ['generate', 'Generate Kudiro Barcode'],
];

const PiecePriceFields = ['buyingPricePerPiece', 'sellingPricePerPiece'] as const;

/**
 * The form of an existing item. The required loose-piece fields keep a stored 0
 * visible, so an item without loose pieces can be saved without retyping it.
 */
function editForm(item: StockItem): StockItemForm {
  const form = toItemForm(item);
  for (const field of ['quantityInPiece', ...PiecePriceFields] as const) {
    form[field] = String(form[field]);
  }
  return form;
}

/** A numeric box: a number 0 shows as empty, typed text is kept as typed. */
function NumberField(props: {
  id: string;
  label: string;
  title?: string;
  value: FormNumber;
  whole?: boolean;
  required?: boolean;
  onChange: (value: string) => void;
}) {
  const shown = props.value === 0 ? '' : String(props.value);
  return (
    <div className="field">
      <label htmlFor={props.id}>{props.label}</label>
      <input
        id={props.id}
        className="input"
        type="number"
        min={0}
        step={props.whole ? 1 : 0.01}
        title={props.title}
        required={props.required}
        value={shown}
        onChange={(e) => props.onChange(e.target.value)}
      />
    </div>
  );
}

function Section({ title, children, note }: { title: string; note?: string; children: ReactNode }) {
  return (
    <section style={{ display: 'flex', flexDirection: 'column', gap: 10 }}>
      <h3 className="panel-title" style={{ margin: 0 }}>{title}</h3>
      {note && <p className="muted" style={{ margin: 0 }}>{note}</p>}
      {children}
    </section>
  );
}

const grid = { display: 'grid', gridTemplateColumns: 'repeat(auto-fit, minmax(140px, 1fr))', gap: 10 } as const;

export function ItemFormDialog({ open, editing, branches, categories, onClose, onSaved }: ItemFormDialogProps) {
  const id = useId();
  const [form, setForm] = useState<StockItemForm>(emptyItemForm);
  const [piecePricesByHand, setPiecePricesByHand] = useState(false);
  const [saving, setSaving] = useState(false);

  // Each opening starts from the item (edit) or the empty form (add).
  const opening = open ? editing ?? 'add' : null;
  const [openedFor, setOpenedFor] = useState<StockItem | 'add' | null>(null);
  if (opening !== openedFor) {
    setOpenedFor(opening);
    if (opening) {
      setForm(opening === 'add' ? emptyItemForm() : editForm(opening));
      // An existing item's piece prices are its own: never re-proposed.
      setPiecePricesByHand(opening !== 'add');
    }
  }

  if (!open) return null;

  const set = <K extends keyof StockItemForm>(field: K, value: StockItemForm[K]) => setForm((f) => ({ ...f, [field]: value }));

  const setUnitPrice = (row: PackagingRow, field: PackagingRow['buyField'] | PackagingRow['sellField'], value: string) =>
    setForm((f) => {
      const next = { ...f, [field]: value };
      return piecePricesByHand ? next : { ...next, ...proposePiecePrices(next, row.key) };
    });

  const setPiecePrice = (field: (typeof PiecePriceFields)[number], value: string) => {
    setPiecePricesByHand(true);
    set(field, value);
  };

  const save = async (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    setSaving(true);
    const payload = toItemPayload(form);
    const wantsGenerated = form.barcodeMode === 'generate' && !form.barcode.trim();
    try {
      const result = editing ? await updateItem(editing, payload) : await createItem(payload);
      if (!result.pending) ToastCenter.success(editing ? 'Item updated.' : 'Item created.');
      const saved = savedItemOf(result);
      const notice =
        !result.pending && wantsGenerated && saved.barcode && saved._id
          ? { itemId: saved._id, name: saved.name || form.name, barcode: saved.barcode }
          : null;
      onSaved(notice);
    } catch (failure) {
      ToastCenter.error(failureText(failure, 'Failed to save item.'));
    } finally {
      setSaving(false);
    }
  };

  const field = (name: string) => `${id}-${name}`;

  return (
    <ModalDialog
      open
      onClose={saving ? undefined : onClose}
      title={editing ? 'Edit Item' : 'Add New Item'}
      width={760}
      footer={
        <div style={{ display: 'flex', alignItems: 'center', gap: 8, width: '100%' }}>
          <div style={{ marginRight: 'auto' }}>
            <div className="muted" style={{ fontSize: 11 }}>Total Stock (Cumulative)</div>
            <strong data-testid="total-pieces">{`${totalPieces(form)} Pieces`}</strong>
          </div>
          <button type="button" className="btn" onClick={onClose} disabled={saving}>
            Cancel
          </button>
          <button type="submit" form={id} className="btn btn-primary" disabled={saving}>
            {saving ? 'Saving…' : 'Save Item'}
          </button>
        </div>
      }
    >
      <form id={id} onSubmit={save} style={{ display: 'flex', flexDirection: 'column', gap: 18 }}>
        <Section title="General Information">
          <div style={grid}>
            <div className="field">
              <label htmlFor={field('name')}>Product Name</label>
              <input id={field('name')} className="input" required value={form.name} onChange={(e) => set('name', e.target.value)} />
            </div>
            <div className="field">
              <label htmlFor={field('branch')}>Branch</label>
              <select id={field('branch')} className="select" required value={form.branchId} onChange={(e) => set('branchId', e.target.value)}>
                <option value="">Select Branch</option>
                {branches.map((b) => (
                  <option key={branchIdOf(b)} value={branchIdOf(b)}>
                    {branchLabel(b)}
                  </option>
                ))}
              </select>
            </div>
            <div className="field">
              <label htmlFor={field('category')}>Category</label>
              <select id={field('category')} className="select" required value={form.category} onChange={(e) => set('category', e.target.value)}>
                <option value="">Select Category</option>
                {categories.map((c) => (
                  <option key={c._id} value={c._id}>
                    {c.name}
                  </option>
                ))}
              </select>
            </div>
            <div className="field">
              <label htmlFor={field('size')}>Size / Weight</label>
              <input id={field('size')} className="input" placeholder="e.g. 500g" value={form.size} onChange={(e) => set('size', e.target.value)} />
            </div>
          </div>
          <div className="field">
            <span className="field-label">Barcode — Optional</span>
            <div role="group" aria-label="Barcode" style={{ display: 'flex', gap: 8, flexWrap: 'wrap' }}>
              {BarcodeModes.map(([mode, label]) => (
                <button
                  key={mode}
                  type="button"
                  className={mode === form.barcodeMode ? 'btn btn-primary' : 'btn'}
                  aria-pressed={mode === form.barcodeMode}
                  onClick={() => set('barcodeMode', mode)}
                >
                  {label}
                </button>
              ))}
            </div>
            {form.barcodeMode === 'manufacturer' && (
              <input
                aria-label="Barcode"
                className="input"
                placeholder="Scan or type barcode"
                value={form.barcode}
                onChange={(e) => set('barcode', e.target.value)}
              />
            )}
            {form.barcodeMode === 'generate' && (
              <p className="badge-warning" style={{ margin: 0, padding: '8px 10px', borderRadius: 8, fontSize: 12 }}>
                {form.barcode
                  ? `Kudiro barcode already generated: ${form.barcode}`
                  : "A unique Kudiro barcode will be generated automatically once you save this product. You'll be able to print the label right after."}
              </p>
            )}
          </div>
        </Section>

        <Section
          title="Packaging Type"
          note="Select how this item is packaged. Setting a unit's price auto-fills the piece price until you edit it yourself."
        >
          {PackagingRows.map((row) => (
            <div key={row.key} style={{ display: 'flex', flexDirection: 'column', gap: 8 }}>
              <label style={{ display: 'flex', alignItems: 'center', gap: 8, fontSize: 13 }}>
                <input type="checkbox" checked={form[row.flag]} onChange={(e) => set(row.flag, e.target.checked)} />
                {`Has ${row.units}${row.key === 'box' ? ' (pricing only — no separate stock count)' : ''}`}
              </label>
              {form[row.flag] && (
                <div style={grid}>
                  {row.qtyField && (
                    <NumberField
                      id={field(row.qtyField)}
                      label={`Qty in ${row.units}`}
                      title={`Quantity in ${row.units}`}
                      whole
                      value={form[row.qtyField]}
                      onChange={(v) => set(row.qtyField!, v)}
                    />
                  )}
                  <NumberField
                    id={field(row.perUnitField)}
                    label={`Items per ${row.unit}`}
                    title={`Items per ${row.unit}`}
                    whole
                    value={form[row.perUnitField]}
                    onChange={(v) => set(row.perUnitField, v)}
                  />
                  <NumberField
                    id={field(row.buyField)}
                    label={`Buy Price / ${row.unit}`}
                    title={`Buy Price per ${row.unit}`}
                    value={form[row.buyField]}
                    onChange={(v) => setUnitPrice(row, row.buyField, v)}
                  />
                  <NumberField
                    id={field(row.sellField)}
                    label={`Sell Price / ${row.unit}`}
                    title={`Sell Price per ${row.unit}`}
                    value={form[row.sellField]}
                    onChange={(v) => setUnitPrice(row, row.sellField, v)}
                  />
                </div>
              )}
            </div>
          ))}
        </Section>

        <Section title="Base Pieces">
          <div style={grid}>
            <NumberField
              id={field('quantityInPiece')}
              label="Loose Pieces"
              whole
              required
              value={form.quantityInPiece}
              onChange={(v) => set('quantityInPiece', v)}
            />
            <NumberField
              id={field('buyingPricePerPiece')}
              label="Buy Price / Piece (₦)"
              required
              value={form.buyingPricePerPiece}
              onChange={(v) => setPiecePrice('buyingPricePerPiece', v)}
            />
            <NumberField
              id={field('sellingPricePerPiece')}
              label="Sell Price / Piece (₦)"
              required
              value={form.sellingPricePerPiece}
              onChange={(v) => setPiecePrice('sellingPricePerPiece', v)}
            />
          </div>
        </Section>
      </form>
    </ModalDialog>
  );
}
