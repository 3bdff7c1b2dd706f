import type { jsPDF, jsPDFOptions } from 'jspdf';

// The PDF writer is large; it is fetched the first time a document is made.
export async function newPdf(options: jsPDFOptions): Promise<jsPDF> {
  const { jsPDF: Pdf } = await import('jspdf');
  return new Pdf(options);
}

export async function loadAutoTable() {
  return (await import('jspdf-autotable')).autoTable;
}
